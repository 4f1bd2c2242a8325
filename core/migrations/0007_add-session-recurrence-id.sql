ALTER TABLE `sessions` ADD `recurrence_id` text;
--> statement-breakpoint
ALTER TABLE `sessions` ADD `recurrence_exception` integer DEFAULT false NOT NULL;
--> statement-breakpoint
ALTER TABLE `sessions` ADD `custom_name` text;
--> statement-breakpoint
CREATE INDEX IF NOT EXISTS `sessions_recurrence_id_idx` ON `sessions` (`recurrence_id`);
