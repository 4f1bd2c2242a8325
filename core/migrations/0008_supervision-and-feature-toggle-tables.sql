CREATE TABLE IF NOT EXISTS `feature_toggles` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`user_id` text NOT NULL,
	`supervisions_enabled` integer DEFAULT false NOT NULL,
	`private_protocol_enabled` integer DEFAULT true NOT NULL,
	`profile_avatars_enabled` integer DEFAULT true NOT NULL,
	`holidays_enabled` integer DEFAULT true NOT NULL,
	`show_codename_only` integer DEFAULT false NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`user_id`) REFERENCES `users`(`id`) ON UPDATE no action ON DELETE cascade
);
--> statement-breakpoint
CREATE UNIQUE INDEX IF NOT EXISTS `feature_toggles_user_idx` ON `feature_toggles` (`user_id`);
--> statement-breakpoint
CREATE TABLE IF NOT EXISTS `supervision_settings` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`user_id` text NOT NULL,
	`total_session_units_goal` integer DEFAULT 1000 NOT NULL,
	`total_supervision_units_goal` integer DEFAULT 200 NOT NULL,
	`session_units_offset` integer DEFAULT 0 NOT NULL,
	`supervision_units_offset` integer DEFAULT 0 NOT NULL,
	`session_unit_length_minutes` integer DEFAULT 50 NOT NULL,
	`prediction_lookback_days` integer DEFAULT 28 NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`user_id`) REFERENCES `users`(`id`) ON UPDATE no action ON DELETE cascade
);
--> statement-breakpoint
CREATE UNIQUE INDEX IF NOT EXISTS `supervision_settings_user_idx` ON `supervision_settings` (`user_id`);
