CREATE TABLE IF NOT EXISTS `profile_templates` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`user_id` text NOT NULL,
	`name` text NOT NULL,
	`is_default` integer DEFAULT false NOT NULL,
	`ordered_fields` text,
	`custom_fields` text,
	`metric_names` text,
	`invoice_template_id` text,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`user_id`) REFERENCES `users`(`id`) ON UPDATE no action ON DELETE cascade
);
--> statement-breakpoint
CREATE UNIQUE INDEX IF NOT EXISTS `profile_templates_user_name_idx` ON `profile_templates` (`user_id`, `name`);
--> statement-breakpoint
CREATE UNIQUE INDEX IF NOT EXISTS `profile_templates_user_default_unique_idx` ON `profile_templates` (`user_id`) WHERE `is_default` = 1;
