ALTER TABLE `billing_accounts` ADD `practice_name` text;
--> statement-breakpoint
ALTER TABLE `billing_accounts` ADD `email` text;
--> statement-breakpoint
ALTER TABLE `billing_accounts` ADD `phone` text;
--> statement-breakpoint
ALTER TABLE `billing_accounts` ADD `website` text;
--> statement-breakpoint
ALTER TABLE `billing_accounts` ADD `invoice_heading` text;
